# signal_layer(target FOLDERS folder... [BELOW folder...] [SOURCES_ONLY] [SOURCES file...]
#              [LINKS lib...])
#
# A static library of the sources of its folders (those not ending in _main.cpp; a folder
# inside is a layer of its own) and any SOURCES given (only those with SOURCES_ONLY), compiled against a view of the source tree that holds
# only its own folders and the folders below it: symbolic links in the build tree. An
# include of a layer above does not compile. scripts/check-layers.sh checks the headers too.
function(signal_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "SOURCES_ONLY" "" "FOLDERS;BELOW;SOURCES;LINKS")
    set(view ${CMAKE_BINARY_DIR}/layers/${target})
    file(REMOVE_RECURSE ${view})
    foreach(folder IN LISTS LAYER_BELOW LAYER_FOLDERS)
        get_filename_component(parent ${view}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        if(NOT EXISTS ${view}/${folder})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
        endif()
    endforeach()
    set(sources ${LAYER_SOURCES})
    foreach(folder IN LISTS LAYER_FOLDERS)
        if(LAYER_SOURCES_ONLY)
            break()
        endif()
        file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        list(FILTER found EXCLUDE REGEX "_main\\.cpp$")
        list(APPEND sources ${found})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PRIVATE ${view})
    target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
endfunction()
