# Cross-builds for 64-bit Windows against the Qt for Windows that
# scripts/build-qt-windows.sh builds into its cache: Qt's own toolchain file,
# chain-loading ours, so that find_package(Qt6) sees the Windows Qt and runs the
# host's moc, rcc and uic. The Qt folder is ATT_QT_WINDOWS_PREFIX when given (as a
# cache variable or in the environment), else the one the script names.
if(NOT ATT_QT_WINDOWS_PREFIX)
  if(DEFINED ENV{ATT_QT_WINDOWS_PREFIX} AND NOT "$ENV{ATT_QT_WINDOWS_PREFIX}" STREQUAL "")
    set(ATT_QT_WINDOWS_PREFIX "$ENV{ATT_QT_WINDOWS_PREFIX}")
  else()
    execute_process(
      COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/build-qt-windows.sh" --prefix
      OUTPUT_VARIABLE ATT_QT_WINDOWS_PREFIX
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(ATT_QT_WINDOWS_PREFIX "${ATT_QT_WINDOWS_PREFIX}" CACHE PATH "Qt for Windows (scripts/build-qt-windows.sh)")
endif()
if(NOT EXISTS "${ATT_QT_WINDOWS_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")
  message(FATAL_ERROR "No Qt for Windows in ${ATT_QT_WINDOWS_PREFIX}: run scripts/build-qt-windows.sh first")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ATT_QT_WINDOWS_PREFIX)

set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
include("${ATT_QT_WINDOWS_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")

# The programs run under Wine with the Qt DLLs and the MinGW runtime on their path.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-qt-run.sh ${CMAKE_BINARY_DIR}/wine
                                  ${ATT_QT_WINDOWS_PREFIX})
