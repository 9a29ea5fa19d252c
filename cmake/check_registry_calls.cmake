# cmake -DSOURCE_DIR=<src folder> -P check_registry_calls.cmake
# Fails, naming each file and call, when a source file under SOURCE_DIR opens
# or closes a registry key anywhere but in registry/key.cpp, the program's
# one key owner, or calls a registry entry point that writes, anywhere. The
# key balance and the read-only proof hold for every key only while every
# key goes through that owner, which opens for reading alone.
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_registry_calls: pass -DSOURCE_DIR=<the src folder>")
endif()

set(owner registry/key.cpp)
# Calls that give or take a key handle: the owner's alone.
set(opening "Reg(Open|Close|Create|Connect|OverridePredef|Load|UnLoad)[A-Za-z]*")
# Calls that change the registry: nobody's.
set(writing "(Reg(Set|Delete|Save|Restore|Replace|Rename|Flush|CopyTree)|SH(Set|Delete|Copy|Reg(Set|Write|Delete|Create|Open)))[A-Za-z]*")
set(call_end "[ \t]*\\(")

set(faults "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "(${opening}|${writing})${call_end}")
  foreach(line ${lines})
    # What a comment says calls nothing.
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(${opening}|${writing})${call_end}" calls "${line}")
    foreach(call ${calls})
      string(REGEX REPLACE "^[^A-Za-z]*([A-Za-z0-9_]+).*" "\\1" name "${call}")
      if(name MATCHES "^(${writing})$")
        list(APPEND faults "${file} calls ${name}: Brisvane never writes the registry")
      elseif(NOT file STREQUAL owner)
        list(APPEND faults "${file} calls ${name}: keys are opened and closed by ${owner} alone")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Registry call check failed:\n  ${text}")
endif()
message(STATUS "Registry call check: every key is opened and closed by ${owner}, and nothing writes")
