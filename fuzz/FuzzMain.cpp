// The entry point of one fuzzer: ATT_FUZZ_BODY names its body in FuzzTargets.h.
#include "fuzz/FuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ATT_FUZZ_BODY({reinterpret_cast<const char*>(data), size});
    return 0;
}
