# Settings shared by every Windows target: Unicode calls, a recent Windows
# API level and, with MinGW, a fully static runtime so that the program needs
# no DLL beyond Windows' own.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
if(MINGW)
    add_link_options(-static -static-libgcc -static-libstdc++)
    # Hardening, explicit although recent linkers set it by default: ASLR with
    # 64-bit addresses (relocations kept) and DEP.
    add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
    # Reproducible: the same sources give the same bytes wherever and whenever
    # they are built. No link time in the PE header, and source paths in the
    # binary (__FILE__, debug information) relative to the checkout.
    add_link_options(-Wl,--no-insert-timestamp)
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
    # Release: small and stripped.
    string(APPEND CMAKE_CXX_FLAGS_MINSIZEREL " -ffunction-sections -fdata-sections")
    string(APPEND CMAKE_EXE_LINKER_FLAGS_MINSIZEREL " -Wl,--gc-sections -s")
endif()
if(MSVC)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()
enable_language(RC)

# The targets below the windows (platform, lock, shell) see <windows.h>
# without the window and message-box calls (NOUSER): a message box shown from
# there fails to compile. What the user is told is the windows' choice.
function(folderlock_no_windows target)
    target_compile_definitions(${target} PRIVATE NOUSER)
endfunction()
