# Cross-builds for 64-bit Windows with Debian's MinGW-w64 GCC (posix threads) and
# runs the programs it makes, test discovery and CTest included, under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C and C++ runtimes, so that they need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# A private Wine prefix inside the build folder, made on first use.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine)

# giflib, libimagequant and libwebp for Windows, built by
# scripts/build-anim-libs-windows.sh (ATT_ANIM_WINDOWS_PREFIX names another
# folder). pkg-config looks there and nowhere else: the machine's own .pc files
# describe Linux libraries. Without the folder att-tool writes no GIF or WebP.
if(NOT ATT_ANIM_WINDOWS_PREFIX)
  if(DEFINED ENV{ATT_ANIM_WINDOWS_PREFIX} AND NOT "$ENV{ATT_ANIM_WINDOWS_PREFIX}" STREQUAL "")
    set(ATT_ANIM_WINDOWS_PREFIX "$ENV{ATT_ANIM_WINDOWS_PREFIX}")
  else()
    execute_process(
      COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/build-anim-libs-windows.sh" --prefix
      OUTPUT_VARIABLE ATT_ANIM_WINDOWS_PREFIX
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE anim_prefix_result)
    if(NOT anim_prefix_result EQUAL 0)
      set(ATT_ANIM_WINDOWS_PREFIX "")
    endif()
  endif()
endif()
if(ATT_ANIM_WINDOWS_PREFIX AND EXISTS "${ATT_ANIM_WINDOWS_PREFIX}/.complete")
  set(ENV{PKG_CONFIG_LIBDIR} "${ATT_ANIM_WINDOWS_PREFIX}/lib/pkgconfig")
  # The libraries' folder counts as one of the target's own, so find_library
  # takes it as it stands.
  list(APPEND CMAKE_FIND_ROOT_PATH "${ATT_ANIM_WINDOWS_PREFIX}")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_CURRENT_LIST_DIR}/no-windows-pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ATT_ANIM_WINDOWS_PREFIX)
