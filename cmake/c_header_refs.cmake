# Generates a C translation unit that takes the address of every export
# through include/analysis.h, so a missing or mistyped declaration fails to
# compile.
include(${CMAKE_CURRENT_LIST_DIR}/export_list.cmake)
write_from_export_list(${LIST} ${OUT}
  "/* generated from exports/exports.list */\n#include \"analysis.h\"\n\ntypedef void (*AnyFn)(void);\nconst AnyFn kAllExports[] = {\n"
  "    (AnyFn)&@NAME@,\n"
  "};\nconst unsigned kAllExportCount = sizeof kAllExports / sizeof kAllExports[0];\n")
