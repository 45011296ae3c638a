# The empty folders a release holds for the launcher to copy the CD into,
# relative to the app folder, each parent before its children. Each is
# installed on its own so that an archive holds an entry for it.
set(zolvan_staging_folders MISC TRAKS TRAKS/AL TRAKS/FR TRAKS/USA)
foreach(world BRIX GLOM SPIRE DWOMAR HASKOVAR PLUNE)
    list(APPEND zolvan_staging_folders ${world})
    foreach(zone 101 102 103 104 105)
        list(APPEND zolvan_staging_folders ${world}/ZON_${zone})
    endforeach()
endforeach()
