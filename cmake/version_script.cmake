# Writes a linker version script that exports exactly the names in LIST.
include(${CMAKE_CURRENT_LIST_DIR}/export_list.cmake)
write_from_export_list(${LIST} ${OUT} "{\n  global:\n" "    @NAME@;\n" "  local:\n    *;\n};\n")
