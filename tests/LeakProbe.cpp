// A program that leaks on purpose, for the check that LeakSanitizer's suppressions
// hide what the D-Bus library keeps and nothing of ours: "dbus" leaves a message
// that library newMessaged, "own" a block of this program's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

void* volatile Kept = nullptr;

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "dbus") == 0) {
        void* library = ::dlopen("libdbus-1.so.3", RTLD_NOW);
        auto* newMessage = library ? reinterpret_cast<void* (*)(int)>(::dlsym(library, "dbus_message_new")) : nullptr;
        if (!newMessage) {
            std::fprintf(stderr, "no libdbus-1.so.3\n");
            return 77;
        }
        Kept = newMessage(1); // DBUS_MESSAGE_TYPE_METHOD_CALL
    } else if (argc == 2 && std::strcmp(argv[1], "own") == 0) {
        Kept = std::malloc(64);
    } else {
        return 2;
    }
    Kept = nullptr;
    return 0;
}
