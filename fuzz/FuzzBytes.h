#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reading a fuzz input as numbers: bytes past its end read as 0, so that any
// input decodes.
class TFuzzReader {
  public:
    explicit TFuzzReader(std::string_view bytes) : FBytes(bytes) {}
    std::uint8_t Byte() { return FAt < FBytes.size() ? static_cast<std::uint8_t>(FBytes[FAt++]) : 0; }
    // 32-bit little-endian.
    std::int32_t Int32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{Byte()} << (8 * i);
        return static_cast<std::int32_t>(v);
    }

  private:
    std::string_view FBytes;
    std::size_t FAt = 0;
};

// The bytes TFuzzReader::Int32 reads back as value.
inline void PutInt32(std::string& out, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}
