# Shared by the scripts that read exports/exports.list (one export name a
# line; any other line is passed over).

# Sets VAR to the export names in the file LIST_FILE.
function(read_export_names LIST_FILE VAR)
  file(STRINGS ${LIST_FILE} names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  set(${VAR} "${names}" PARENT_SCOPE)
endfunction()

# Writes OUT_FILE from the names in LIST_FILE: HEAD, then ENTRY once per name
# with @NAME@ replaced by the name, then TAIL. OUT_FILE is only rewritten when
# its content changes, so that what depends on it is not rebuilt needlessly.
function(write_from_export_list LIST_FILE OUT_FILE HEAD ENTRY TAIL)
  read_export_names(${LIST_FILE} names)
  set(body "${HEAD}")
  foreach(n IN LISTS names)
    string(REPLACE "@NAME@" "${n}" line "${ENTRY}")
    string(APPEND body "${line}")
  endforeach()
  string(APPEND body "${TAIL}")
  file(WRITE ${OUT_FILE}.tmp "${body}")
  file(COPY_FILE ${OUT_FILE}.tmp ${OUT_FILE} ONLY_IF_DIFFERENT)
endfunction()
