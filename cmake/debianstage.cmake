# Run by cpack on the staged tree, before it is packed: what Debian's packaging helpers do to
# a tree (dh_compress), and the one time every file and archive member of the package carries.
#
# Manual pages and the changelog are compressed with gzip -9n: no name and no time in the
# gzip header, so the bytes depend on the contents alone. The folders get the modes a package
# gives them (rwxr-xr-x) whatever the packer's umask: under umask 077 they came out rwx------,
# and a folder such as /usr/share/tiefbild made so would keep users from the help pages.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_TIEFBILD_DATE_EPOCH})
endif()

set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(GLOB pages ${usr}/share/man/man*/*.[1-9])
foreach(file IN LISTS pages ITEMS ${usr}/share/doc/tiefbild/changelog)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "nothing to compress at ${file}")
  endif()
  execute_process(COMMAND ${CPACK_TIEFBILD_GZIP} -9n ${file} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed")
  endif()
endforeach()

file(GLOB_RECURSE folders LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(folder IN LISTS folders ITEMS ${CPACK_TEMPORARY_DIRECTORY})
  if(IS_DIRECTORY ${folder})
    file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
