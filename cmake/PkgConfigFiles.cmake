# pkg-config splits a variable's value at blanks unless they are escaped; the build tree's own .pc files
# name absolute folders, which may have blanks in them. (Installed files name ${pcfiledir}, which
# pkg-config escapes itself.)
function(tq_pkg_config_path output path)
  string(REPLACE " " "\\ " escaped "${path}")
  set(${output} "${escaped}" PARENT_SCOPE)
endfunction()
