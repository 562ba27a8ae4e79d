# cmake -DCAMERAS=<folder> -DWWW=<folder> -P PackCameras.cmake
#
# Writes the archive of the camera files and its description under the web root WWW.
cmake_minimum_required(VERSION 3.25)

set(path CamFiles/CamFileArchive/v1)
set(archive "${WWW}/${path}/CamFileArchive.zip")

file(MAKE_DIRECTORY "${WWW}/${path}")
file(GLOB entries RELATIVE "${CAMERAS}" "${CAMERAS}/*")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${archive}" --format=zip -- ${entries}
                WORKING_DIRECTORY "${CAMERAS}" COMMAND_ERROR_IS_FATAL ANY)

file(SIZE "${archive}" bytes)
math(EXPR tenths "(${bytes} + 99999) / 100000")
math(EXPR megabytes "${tenths} / 10")
math(EXPR tenths "${tenths} % 10")
string(TIMESTAMP date "%Y/%m/%d" UTC)

# The server puts in its own address, which is known only when it runs.
file(WRITE "${WWW}/${path}/ArchiveInfo.asp" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<CamFileArchive>
  <Date>${date}</Date>
  <Size>${megabytes}.${tenths}</Size>
  <Location>@ROOT_URL@${path}/CamFileArchive.zip</Location>
</CamFileArchive>
")
