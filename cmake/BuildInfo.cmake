# Writes the build information that the game logs at start-up, as the JSON of its record:
#   cmake -DOUT=<file> -P BuildInfo.cmake
# Tick counts 100 ns since 0001-01-01 (UTC), as the game's clock does.
cmake_host_system_information(RESULT os QUERY OS_NAME OS_RELEASE)
cmake_host_system_information(RESULT machine QUERY HOSTNAME)
string(REPLACE ";" " " os "${os}")
string(TIMESTAMP seconds "%s" UTC)
string(TIMESTAMP time "%Y-%m-%dT%H:%M:%SZ" UTC)
math(EXPR tick "${seconds} * 10000000 + 621355968000000000")
foreach(var os machine)
  string(REPLACE "\\" "\\\\" ${var} "${${var}}")
  string(REPLACE "\"" "\\\"" ${var} "${${var}}")
endforeach()
file(WRITE "${OUT}" "{\"OSVersion\":\"${os}\",\"MachineName\":\"${machine}\",\"Tick\":${tick},\"Time\":\"${time}\"}")
