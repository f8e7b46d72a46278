# The layers of the program, from the bottom up: each folder, then the layers it may include
# besides itself. This list is the only statement of the order. signal_layer builds each
# layer's view of the tree from it; scripts/check-layers.sh checks every include of the tree
# against it and the table of docs/design.md; scripts/tidy.sh takes the program's folders from
# it. Both scripts read it with `cmake -P cmake/Layers.cmake`, which prints one layer a line.
set(SIGNAL_LAYERS
    "device:"
    "generators/fontgen: device"
    "trainer: device"
    "picture: device trainer"
    "keying: device trainer picture"
    "messages: device trainer"
    "morse: device trainer picture keying messages"
    "shell: device trainer picture keying messages morse"
    "course: device trainer picture messages"
    "backends/headless: device"
    "backends/sdl: device trainer picture keying messages morse shell course"
    "backends/web: device trainer picture keying messages morse shell course"
    "runner: device trainer picture keying messages morse shell course backends/headless"
    "generators: device trainer picture backends/headless runner")

if(CMAKE_SCRIPT_MODE_FILE)
    foreach(layer IN LISTS SIGNAL_LAYERS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${layer}")
    endforeach()
    return()
endif()

# signal_layer_below(folder out): the layers that folder may include, or a configure error
# for a folder that is no layer.
function(signal_layer_below folder out)
    foreach(layer IN LISTS SIGNAL_LAYERS)
        string(REGEX MATCH "^([^:]+):(.*)$" matched "${layer}")
        if(CMAKE_MATCH_1 STREQUAL folder)
            separate_arguments(below UNIX_COMMAND "${CMAKE_MATCH_2}")
            set(${out} ${below} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${folder} is not a layer of cmake/Layers.cmake")
endfunction()

# signal_view(name folder [SEES layer...]): a view of the source tree that holds the files of
# folder and of the layers below it (only those of SEES, when given), as symbolic links in the
# build tree, one per file: a folder inside a layer is not part of it. Sets SIGNAL_VIEW.
function(signal_view name folder)
    cmake_parse_arguments(PARSE_ARGV 2 VIEW "" "" "SEES")
    signal_layer_below(${folder} below)
    if(DEFINED VIEW_SEES)
        foreach(seen IN LISTS VIEW_SEES)
            if(NOT seen IN_LIST below)
                message(FATAL_ERROR "${name}: ${folder} may not include ${seen}")
            endif()
        endforeach()
        set(below ${VIEW_SEES})
    endif()
    set(view ${CMAKE_BINARY_DIR}/layers/${name})
    file(REMOVE_RECURSE ${view})
    foreach(layer IN LISTS below folder)
        file(MAKE_DIRECTORY ${view}/${layer})
        file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*)
        foreach(file IN LISTS files)
            get_filename_component(leaf ${file} NAME)
            file(CREATE_LINK ${file} ${view}/${layer}/${leaf} SYMBOLIC)
        endforeach()
    endforeach()
    set(SIGNAL_VIEW ${view} PARENT_SCOPE)
endfunction()

# signal_layer(target LAYER folder [SEES layer...] [SOURCES_ONLY] [SOURCES file...]
#              [LINKS lib...])
#
# A static library of the sources of its folder (those not ending in _main.cpp) and any
# SOURCES given (only those with SOURCES_ONLY), compiled against its view (signal_view), so
# that an include of a layer above, or of a folder that is no layer, does not compile.
function(signal_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "SOURCES_ONLY" "LAYER" "SEES;SOURCES;LINKS")
    if(DEFINED LAYER_SEES)
        signal_view(${target} ${LAYER_LAYER} SEES ${LAYER_SEES})
    else()
        signal_view(${target} ${LAYER_LAYER})
    endif()
    set(sources ${LAYER_SOURCES})
    if(NOT LAYER_SOURCES_ONLY)
        file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${LAYER_LAYER}/*.cpp)
        list(FILTER found EXCLUDE REGEX "_main\\.cpp$")
        list(APPEND sources ${found})
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PRIVATE ${SIGNAL_VIEW})
    target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
endfunction()

# signal_program(name LAYER folder SOURCES file... [LINKS lib...]): a program whose entry
# point lives in the layer folder, compiled against that layer's view.
function(signal_program name)
    cmake_parse_arguments(PARSE_ARGV 1 PROGRAM "" "LAYER" "SOURCES;LINKS")
    signal_view(${name} ${PROGRAM_LAYER})
    add_executable(${name} ${PROGRAM_SOURCES})
    target_include_directories(${name} PRIVATE ${SIGNAL_VIEW})
    target_link_libraries(${name} PRIVATE ${PROGRAM_LINKS})
endfunction()
