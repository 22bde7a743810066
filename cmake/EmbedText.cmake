# Writes a C++ source that holds a text file's bytes as a character array, so built-in
# scripts ship inside the program.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedText.cmake
# The source defines, in namespace TS50:
#   extern const char <SYMBOL>[];          the bytes, with a terminating zero
#   extern const unsigned <SYMBOL>Size;     the byte count without it
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}; do not edit.\n"
    "namespace TS50\n{\n"
    "extern const char ${SYMBOL}[];\nextern const unsigned ${SYMBOL}Size;\n"
    "const char ${SYMBOL}[] = {\n    ${bytes}'\\0'};\n"
    "const unsigned ${SYMBOL}Size = ${size};\n"
    "} // namespace TS50\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
