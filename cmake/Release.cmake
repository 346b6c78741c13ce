# release_zip: folderlock-<version>-win64.zip with what a Windows user needs:
# the program (64-bit only), its Chinese user guide (folderlock-guide.html,
# which the program's link line opens from its own folder, made from
# docs/folderlock-guide.md by cmark-gfm; its pictures are packed into it) and the licence as LICENSE.txt; and SHA256SUMS of the zip
# and the program, in the build folder. The developers' README stays out: its
# pictures and scripts are not in the zip.
# Build it from a MinSizeRel configuration (scripts/release.sh), which is
# optimised for size and stripped. The zip's bytes depend only on its files
# and the last commit's time (scripts/pack-release.py), so that anyone can
# rebuild the release and compare.
find_package(Python3 COMPONENTS Interpreter)
find_program(FOLDERLOCK_CMARK_GFM cmark-gfm)
if(Python3_Interpreter_FOUND AND FOLDERLOCK_CMARK_GFM)
    add_custom_target(release_zip
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/pack-release.py
                ${CMAKE_BINARY_DIR}/folderlock-${PROJECT_VERSION}-win64.zip folderlock
                $<TARGET_FILE:folderlock> ${PROJECT_SOURCE_DIR}/docs/folderlock-guide.md=folderlock-guide.html
                ${PROJECT_SOURCE_DIR}/LICENSE=LICENSE.txt
        DEPENDS folderlock
        COMMENT "Packing folderlock-${PROJECT_VERSION}-win64.zip and SHA256SUMS"
        VERBATIM)
else()
    message(STATUS "No Python 3 or no cmark-gfm: the release_zip target is left out")
endif()
