# cmake -DDEST=dir -DDATA=builtdata -DSRC=datasources -DBINARIES="a;b" -P LayOut.cmake
file(MAKE_DIRECTORY ${DEST})
foreach(bin ${BINARIES})
  file(COPY ${bin} DESTINATION ${DEST})
endforeach()
# The program's own files are brought up to date every time.
file(GLOB own ${DATA}/ZETT.*)
foreach(f ${own})
  file(COPY ${f} DESTINATION ${DEST})
endforeach()
# Templates and the example fax batch belong to the user once they are in
# the folder.
file(GLOB templates ${SRC}/ZETT[1-6].TXT ${SRC}/BITFAX.BAT)
foreach(f ${templates})
  get_filename_component(name ${f} NAME)
  if(NOT EXISTS ${DEST}/${name})
    file(COPY ${f} DESTINATION ${DEST})
  endif()
endforeach()
