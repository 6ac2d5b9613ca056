# Generates a C translation unit that takes the address of every export
# through include/analysis.h, so a missing or mistyped declaration fails to
# compile.
file(STRINGS ${LIST} names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
set(body "/* generated from exports/exports.list */\n#include \"analysis.h\"\n\ntypedef void (*AnyFn)(void);\nconst AnyFn kAllExports[] = {\n")
foreach(n IN LISTS names)
  string(APPEND body "    (AnyFn)&${n},\n")
endforeach()
string(APPEND body "};\nconst unsigned kAllExportCount = sizeof kAllExports / sizeof kAllExports[0];\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
