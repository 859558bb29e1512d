# Run by cpack on the staged tree, before it is packed: what Debian's packaging helpers do to
# a tree (dh_compress), and the one time every file and archive member of the package carries.
#
# Manual pages and the changelog are compressed with gzip -9n: no name and no time in the
# gzip header, so the bytes depend on the contents alone.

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
