# What a Windows build made on this Linux machine adds: the test programs
# run under Wine, and the DLLs they load are found where they are kept.

enable_language(RC) # the program's icon and version

set(DIZARUVI_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's source (Debian's googletest package), built with the cross compiler")

# The compiler's runtime DLLs, found where the compiler itself looks.
set(DZ_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dz_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dz_dll}" OR NOT EXISTS "${dz_dll}")
    message(FATAL_ERROR "The compiler's runtime ${dll} was not found (${dz_dll})")
  endif()
  list(APPEND DZ_MINGW_RUNTIME_DLLS "${dz_dll}")
endforeach()

find_program(DZ_WINE NAMES wine wine64 wine-stable REQUIRED)
find_program(DZ_WINESERVER NAMES wineserver wineserver-stable REQUIRED)
find_program(DZ_FLOCK flock REQUIRED)

# The folders Windows searches for the DLLs, as Wine names them (Z: is /).
set(dz_dll_folders "${DIZARUVI_WINDOWS_QT_DIR}/bin")
foreach(dll IN LISTS DZ_MINGW_RUNTIME_DLLS)
  get_filename_component(dz_folder "${dll}" DIRECTORY)
  list(APPEND dz_dll_folders "${dz_folder}")
endforeach()
list(REMOVE_DUPLICATES dz_dll_folders)
set(DZ_WINEPATH "")
foreach(folder IN LISTS dz_dll_folders)
  string(REPLACE "/" "\\\\" dz_windows_folder "Z:${folder}")
  string(APPEND DZ_WINEPATH "${dz_windows_folder};")
endforeach()

# The test programs name files of the build machine (the examples, the
# stand-in compiler) by the drive Wine gives the Linux root.
set(DZ_BUILD_PATH_PREFIX "Z:")

# Every Windows program of the build runs through this script: its own Wine
# prefix under the build folder, the DLL folders, and the platform plugin
# that CTest names in QT_QPA_PLATFORM given on the command line (Wine passes
# no QT_ variable on to a Windows program).
set(DZ_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
