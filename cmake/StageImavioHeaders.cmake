# Lays out the image library's public headers as they are installed: Imavio.h, and the headers of each
# part in Imavio/<part>/. Inside the library, headers name each other by part ("core/Image.h") from the
# library's source folder; here they name each other relative to themselves, so that a user's include
# path needs only the folder of Imavio.h, and a folder such as core/ of another library cannot stand in.
#
# cmake -DSOURCE=<folder of Imavio.h> -DDESTINATION=<folder> -DHEADERS=<path;...> -P StageImavioHeaders.cmake
set(parts "core|io|display|operators|convolution")

file(REMOVE_RECURSE "${DESTINATION}")
foreach(header IN LISTS HEADERS)
  file(READ "${SOURCE}/${header}" text)
  if(header STREQUAL "Imavio.h")
    string(REGEX REPLACE "#include \"(${parts})/" "#include \"Imavio/\\1/" text "${text}")
    set(target "${DESTINATION}/Imavio.h")
  else()
    string(REGEX REPLACE "#include \"(${parts})/" "#include \"../\\1/" text "${text}")
    set(target "${DESTINATION}/Imavio/${header}")
  endif()
  if(text MATCHES "#include [\"<](${parts}|[^\">]*detail)/")
    message(FATAL_ERROR "${header}: an include that the installed headers cannot follow")
  endif()
  file(WRITE "${target}" "${text}")
endforeach()
