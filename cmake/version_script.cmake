# Writes a linker version script that exports exactly the names in LIST.
file(STRINGS ${LIST} names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
set(body "{\n  global:\n")
foreach(n IN LISTS names)
  string(APPEND body "    ${n};\n")
endforeach()
string(APPEND body "  local:\n    *;\n};\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
