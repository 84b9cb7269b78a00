# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads)
# against the Qt for Windows kept beside the repository in
# ../shared/sdk/qt6-6.4.2-mingw64.tar.xz. The archive is unpacked once into
# a cache folder outside the tree (DIZARUVI_CACHE_DIR, else
# $XDG_CACHE_HOME/dizaruvi, else ~/.cache/dizaruvi) and unpacked again when
# the archive changes; its own toolchain file then finds the compiler and
# Qt. DIZARUVI_SHARED_DIR names the shared folder when it is not beside the
# repository.
set(dz_qt_archive_name qt6-6.4.2-mingw64.tar.xz)

if(DEFINED ENV{DIZARUVI_SHARED_DIR} AND NOT "$ENV{DIZARUVI_SHARED_DIR}" STREQUAL "")
  set(dz_shared_dir "$ENV{DIZARUVI_SHARED_DIR}")
else()
  get_filename_component(dz_shared_dir "${CMAKE_CURRENT_LIST_DIR}/../../shared" ABSOLUTE)
endif()
set(dz_qt_archive "${dz_shared_dir}/sdk/${dz_qt_archive_name}")

if(DEFINED ENV{DIZARUVI_CACHE_DIR} AND NOT "$ENV{DIZARUVI_CACHE_DIR}" STREQUAL "")
  set(dz_cache_dir "$ENV{DIZARUVI_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(dz_cache_dir "$ENV{XDG_CACHE_HOME}/dizaruvi")
else()
  set(dz_cache_dir "$ENV{HOME}/.cache/dizaruvi")
endif()
set(dz_qt_dir "${dz_cache_dir}/qt6-mingw")
set(dz_qt_stamp "${dz_cache_dir}/qt6-mingw.sha256")

# The toolchain file is read again for every compiler check; the archive's
# hash is only compared on the first read of a configure.
if(NOT DZ_QT_UNPACK_CHECKED)
  set(DZ_QT_UNPACK_CHECKED TRUE)
  if(EXISTS "${dz_qt_archive}")
    file(SHA256 "${dz_qt_archive}" dz_archive_hash)
    set(dz_unpacked_hash "")
    if(EXISTS "${dz_qt_stamp}" AND EXISTS "${dz_qt_dir}/mingw-w64-posix.cmake")
      file(READ "${dz_qt_stamp}" dz_unpacked_hash)
      string(STRIP "${dz_unpacked_hash}" dz_unpacked_hash)
    endif()
    if(NOT dz_unpacked_hash STREQUAL dz_archive_hash)
      message(STATUS "Unpacking ${dz_qt_archive} into ${dz_cache_dir}")
      file(MAKE_DIRECTORY "${dz_cache_dir}")
      file(REMOVE_RECURSE "${dz_qt_dir}" "${dz_qt_stamp}")
      # Unpacked beside its final place and moved there whole, so that a
      # configure stopped half way leaves no half Qt behind.
      set(dz_unpacking "${dz_cache_dir}/qt6-mingw.unpacking")
      file(REMOVE_RECURSE "${dz_unpacking}")
      file(MAKE_DIRECTORY "${dz_unpacking}")
      file(ARCHIVE_EXTRACT INPUT "${dz_qt_archive}" DESTINATION "${dz_unpacking}")
      if(NOT EXISTS "${dz_unpacking}/qt6-mingw/mingw-w64-posix.cmake")
        message(FATAL_ERROR "${dz_qt_archive} holds no qt6-mingw/mingw-w64-posix.cmake")
      endif()
      file(RENAME "${dz_unpacking}/qt6-mingw" "${dz_qt_dir}")
      file(REMOVE_RECURSE "${dz_unpacking}")
      file(WRITE "${dz_qt_stamp}" "${dz_archive_hash}\n")
    endif()
  elseif(NOT EXISTS "${dz_qt_dir}/mingw-w64-posix.cmake")
    message(FATAL_ERROR
      "The Qt for Windows is neither in ${dz_qt_dir} nor at ${dz_qt_archive}: "
      "put the shared folder beside the repository or name it in DIZARUVI_SHARED_DIR")
  endif()
endif()

include("${dz_qt_dir}/mingw-w64-posix.cmake")

# Where the Qt DLLs and plugins are, for running the programs under Wine and
# for the installer.
set(DIZARUVI_WINDOWS_QT_DIR "${dz_qt_dir}" CACHE PATH "The Qt for Windows the build uses")
