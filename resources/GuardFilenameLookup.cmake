# JUCE's generated file-name lookup hands its argument straight to strcmp; make a null name
# answer null like an unknown one. Fails loudly if JUCE's output ever changes shape.
file(READ "${BINARY_DATA_SOURCE}" source)
set(unguarded "if (strcmp (namedResourceList[i], resourceNameUTF8) == 0)")
set(guarded "if (resourceNameUTF8 != nullptr && strcmp (namedResourceList[i], resourceNameUTF8) == 0)")
string(FIND "${source}" "${guarded}" already)
if(already EQUAL -1)
    string(FIND "${source}" "${unguarded}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "getNamedResourceOriginalFilename not found in ${BINARY_DATA_SOURCE}")
    endif()
    string(REPLACE "${unguarded}" "${guarded}" source "${source}")
    file(WRITE "${BINARY_DATA_SOURCE}" "${source}")
endif()
