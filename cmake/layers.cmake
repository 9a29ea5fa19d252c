# The layers of src/, and the one place that says which folder may use which.
# Each folder under src/ is a library of its own (res/ holds only resource
# identifiers); BRISVANE_USES_<folder> names the folders directly below it,
# whose headers it may include and whose libraries it links. Whatever those
# use in turn it may use too; anything else, a folder beside it or above it,
# it may not. cmake/check_layers.cmake holds every source file to this.
set(BRISVANE_LAYERS win32 res registry resolve details export scan window cli)
# Folders of headers alone, with no library to link.
set(BRISVANE_HEADER_ONLY_LAYERS res)
set(BRISVANE_USES_win32 "")
set(BRISVANE_USES_res "")
set(BRISVANE_USES_registry win32)
set(BRISVANE_USES_resolve registry)
set(BRISVANE_USES_details registry resolve)
set(BRISVANE_USES_export resolve)
set(BRISVANE_USES_scan registry resolve)
set(BRISVANE_USES_window res scan details export)
set(BRISVANE_USES_cli details export)

# brisvane_layers_below(FOLDER VAR): every folder FOLDER may use, directly or
# through the folders it uses.
function(brisvane_layers_below folder var)
  set(below "")
  set(pending ${BRISVANE_USES_${folder}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST below)
      list(APPEND below ${next})
      list(APPEND pending ${BRISVANE_USES_${next}})
    endif()
  endwhile()
  set(${var} ${below} PARENT_SCOPE)
endfunction()
