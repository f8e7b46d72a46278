# Glyph table of code page 437, made at build time from Debian's console-data fonts. The fonts
# are tried in order for each character; the first is closest to the PC's own 8 x 8 font, the
# others fill in the symbols, box drawings and Greek letters it lacks.
if(SIGNAL_WEB)
    set(SIGNAL_NATIVE_BUILD "" CACHE PATH "A native build of this tree, for its generated glyph table")
    set(GLYPH_SOURCE ${SIGNAL_NATIVE_BUILD}/generated/Glyphs.cpp)
    if(NOT EXISTS ${GLYPH_SOURCE})
        message(FATAL_ERROR "No ${GLYPH_SOURCE}: build the native tree's glyphs target first")
    endif()
    return()
endif()

set(GLYPH_FONT_DIR "/usr/share/consolefonts" CACHE PATH "Folder of the console-data fonts")
set(GLYPH_FONTS cp857-8x8 Cyr_a8x8 LatArCyrHeb-08 iso07.f08)

find_program(GZIP_PROGRAM gzip REQUIRED)
set(GLYPH_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${GLYPH_DIR}/fonts)

add_executable(fontgen ${CMAKE_CURRENT_SOURCE_DIR}/generators/fontgen/fontgen.cpp)
signal_view(fontgen generators/fontgen)
target_include_directories(fontgen PRIVATE ${SIGNAL_VIEW})

set(GLYPH_PSF_FILES "")
foreach(font IN LISTS GLYPH_FONTS)
    set(packed ${GLYPH_FONT_DIR}/${font}.psf.gz)
    if(NOT EXISTS ${packed})
        message(FATAL_ERROR "Font ${packed} is missing: install Debian's console-data package")
    endif()
    set(unpacked ${GLYPH_DIR}/fonts/${font}.psf)
    add_custom_command(OUTPUT ${unpacked}
        COMMAND ${CMAKE_COMMAND} -E copy ${packed} ${unpacked}.gz
        COMMAND ${GZIP_PROGRAM} -df ${unpacked}.gz
        DEPENDS ${packed}
        COMMENT "Unpacking console font ${font}"
        VERBATIM)
    list(APPEND GLYPH_PSF_FILES ${unpacked})
endforeach()

set(GLYPH_SOURCE ${GLYPH_DIR}/Glyphs.cpp)
add_custom_command(OUTPUT ${GLYPH_SOURCE}
    COMMAND fontgen ${GLYPH_SOURCE} ${GLYPH_PSF_FILES}
    DEPENDS fontgen ${GLYPH_PSF_FILES}
    COMMENT "Generating the code page 437 glyph table"
    VERBATIM)

# The tests compare the table with the fonts it came from.
add_compile_definitions(SIGNAL_GLYPH_FONT_DIR="${GLYPH_DIR}/fonts")
add_custom_target(glyphs DEPENDS ${GLYPH_SOURCE})
