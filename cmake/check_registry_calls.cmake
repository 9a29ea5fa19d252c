# cmake -DSOURCE_DIR=<src folder> -P check_registry_calls.cmake
# Fails, naming each file and call, when a source file under SOURCE_DIR opens
# or closes a registry key anywhere but in registry/key.cpp, the program's
# one key owner, or calls a registry entry point that writes, anywhere; and
# when it changes a service, or opens the service manager or a service for
# more than a connection and a status query (SC_MANAGER_CONNECT and
# SERVICE_QUERY_STATUS, on the same line), anywhere. The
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
# Calls that change a service, and the service manager's opening: Brisvane
# only asks a service's status.
set(service_writing "(ChangeServiceConfig|StartService|ControlService|CreateService|DeleteService)[A-Za-z0-9]*")
set(service_manager "OpenSCManager[AW]?")
set(service_opening "OpenService[AW]?")
set(call_end "[ \t]*\\(")

set(faults "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} service_lines REGEX "(${service_writing}|${service_manager}|${service_opening})${call_end}")
  foreach(line ${service_lines})
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    string(REGEX MATCH "(^|[^A-Za-z0-9_])(${service_writing})${call_end}" changing "${line}")
    if(changing)
      string(REGEX REPLACE "^[^A-Za-z]*([A-Za-z0-9_]+).*" "\\1" name "${changing}")
      list(APPEND faults "${file} calls ${name}: Brisvane never changes a service")
    elseif(line MATCHES "${service_manager}${call_end}" AND NOT line MATCHES "SC_MANAGER_CONNECT")
      list(APPEND faults "${file} opens the service manager for more than SC_MANAGER_CONNECT")
    elseif(line MATCHES "${service_opening}${call_end}" AND NOT line MATCHES "SERVICE_QUERY_STATUS")
      list(APPEND faults "${file} opens a service for more than SERVICE_QUERY_STATUS")
    endif()
  endforeach()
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
