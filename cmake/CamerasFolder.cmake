# Included when installing. Sets `camerasFolder` to where the camera files go under the prefix that is being
# installed to (CMAKE_INSTALL_PREFIX, without DESTDIR), from `camerasDirectory`, the folder as configured:
# absolute, or relative to the prefix. They are local state, which lies inside the prefix except for /usr
# (and /), whose local state is /var, as the GNU conventions and Debian packages have it.
if(IS_ABSOLUTE "${camerasDirectory}")
  set(camerasFolder "${camerasDirectory}")
elseif(CMAKE_INSTALL_PREFIX MATCHES "^/(usr/?)?$")
  set(camerasFolder "/${camerasDirectory}")
else()
  set(camerasFolder "${CMAKE_INSTALL_PREFIX}/${camerasDirectory}")
endif()
cmake_path(SET camerasFolder NORMALIZE "${camerasFolder}")
string(REGEX REPLACE "(.)/$" "\\1" camerasFolder "${camerasFolder}")
