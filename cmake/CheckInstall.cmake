cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks that everything a desktop needs is there
# and fits together: the programs, each edition's desktop entry, icons and manual page.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

function(require path)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endfunction()

foreach(program signalhi signallo signalcorso signalscript)
    require(bin/${program})
    execute_process(COMMAND test -x ${PREFIX}/bin/${program} RESULT_VARIABLE notExecutable)
    if(notExecutable)
        message(FATAL_ERROR "not executable: bin/${program}")
    endif()
endforeach()

# The first line of a manual page: .TH NAME SECTION DATE SOURCE MANUAL, the version in SOURCE.
string(REPLACE "." "\\." versionPattern ${VERSION})
function(require_page_version page)
    require(${page})
    file(STRINGS ${PREFIX}/${page} header LIMIT_COUNT 1)
    if(NOT header MATCHES "^\\.TH [A-Z]+ [0-9] \"[^\"]*\" \"Signal trainer ${versionPattern}\" ")
        message(FATAL_ERROR "${page} does not show version ${VERSION}: ${header}")
    endif()
endfunction()
require_page_version(share/man/man1/signalscript.1)
require_page_version(share/man/man6/signalhi.6)
require_page_version(share/man/man6/signalcorso.6)

foreach(edition signalhi signallo signalcorso)
    set(entry ${PREFIX}/share/applications/${edition}.desktop)
    require(share/applications/${edition}.desktop)
    file(STRINGS ${entry} lines)
    foreach(wanted "[Desktop Entry]" "Type=Application" "Exec=${edition}" "Icon=${edition}"
            "X-Signal-Trainer-Version=${VERSION}")
        if(NOT wanted IN_LIST lines)
            message(FATAL_ERROR "${edition}.desktop lacks the line ${wanted}")
        endif()
    endforeach()
    require(share/man/man6/${edition}.6)
    foreach(size 128 256)
        set(icon share/icons/hicolor/${size}x${size}/apps/${edition}.png)
        require(${icon})
        file(READ ${PREFIX}/${icon} header LIMIT 24 HEX)
        # The PNG signature, then an IHDR of size x size.
        math(EXPR hexSize "${size}" OUTPUT_FORMAT HEXADECIMAL)
        string(REPLACE "0x" "" hexSize ${hexSize})
        string(LENGTH ${hexSize} digits)
        while(digits LESS 8)
            string(PREPEND hexSize "0")
            string(LENGTH ${hexSize} digits)
        endwhile()
        if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${hexSize}${hexSize}")
            message(FATAL_ERROR "${icon} is not a ${size}x${size} PNG: ${header}")
        endif()
    endforeach()
endforeach()

# The installed runner works on its own, away from the build, and knows its version.
execute_process(COMMAND ${PREFIX}/bin/signalscript --version
    RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "signalscript ${VERSION}\n")
    message(FATAL_ERROR "installed signalscript --version: status ${status}, output ${output}")
endif()
file(WRITE ${PREFIX}/session.txt "key Space\nuntil Termine trasmissioni\nkey 5\n")
execute_process(COMMAND ${PREFIX}/bin/signalscript --edition lo --dir ${PREFIX}
    ${PREFIX}/session.txt RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "ended at")
    message(FATAL_ERROR "installed signalscript: status ${status}, output ${output}")
endif()
# The installed course renders a practice file without a window.
file(WRITE ${PREFIX}/paris.txt "paris paris\n")
execute_process(COMMAND ${PREFIX}/bin/signalcorso --wav ${PREFIX}/paris.wav ${PREFIX}/paris.txt
    RESULT_VARIABLE status)
file(READ ${PREFIX}/paris.wav header LIMIT 4 HEX)
if(NOT status EQUAL 0 OR NOT header STREQUAL "52494646")
    message(FATAL_ERROR "installed signalcorso --wav: status ${status}")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed and complete")
