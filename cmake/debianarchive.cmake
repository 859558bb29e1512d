# Run by cpack on the finished package: the modes in the headers of the ar archive's three
# members are those of the files cpack packed them from, so they followed the packer's umask
# (rw------- under umask 077). dpkg ignores them, but they made the same tree pack into other
# bytes; they are set to rw-r--r--, as dpkg-deb writes them.
#
# An ar member's header is 60 bytes: name 16, time 12, owner 6, group 6, mode 8, size 10, and
# "`\n"; the member's data follows, padded to an even length. The archive opens with "!<arch>\n".

find_program(DD dd REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} total)
  set(at 8)
  while(at LESS total)
    math(EXPR size_at "${at} + 48")
    file(READ ${package} size_text OFFSET ${size_at} LIMIT 10)
    string(STRIP "${size_text}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${at}")
    endif()
    math(EXPR mode_at "${at} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | \"$0\" of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
              ${DD} ${package} ${mode_at}
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${package}: the mode of the member at byte ${at} cannot be set")
    endif()
    math(EXPR at "${at} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
