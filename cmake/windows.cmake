# Settings of the Windows programs (cross-built with mingw-w64, see
# cmake/mingw-w64-x86_64.cmake and `make windows`).
enable_language(RC)

# Hardened as on Debian where Windows has the same thing: the stack protector (its
# library linked in), and the programs loaded at random addresses, data never run.
add_compile_options("$<$<CONFIG:Release,RelWithDebInfo>:-fstack-protector-strong;-D_FORTIFY_SOURCE=2>")
add_link_options(-fstack-protector-strong "LINKER:--dynamicbase,--nxcompat,--high-entropy-va" "$<$<CONFIG:Release,MinSizeRel>:-s>")

# Every file the C library opens, and the standard streams, in binary mode: a byte
# written is a byte in the file, as on every other system (no CR before each LF).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=binmode.o OUTPUT_VARIABLE GRF_BINMODE_OBJECT
                OUTPUT_STRIP_TRAILING_WHITESPACE)
add_link_options(${GRF_BINMODE_OBJECT})

# Each program carries its manifest (UTF-8 as the code page of every narrow name,
# per-monitor DPI awareness) and the editor its icon; the editor is a window program
# without a console.
function(grf_windows_programs)
  set(resources ${PROJECT_SOURCE_DIR}/packaging/windows)
  set(start ${PROJECT_SOURCE_DIR}/src/machine/windows_start.cpp)
  foreach(program grfedit-script grftool)
    target_sources(${program} PRIVATE ${resources}/program.rc ${start})
  endforeach()
  if(TARGET grfedit)
    target_sources(grfedit PRIVATE ${start})
    grf_windows_editor_resources()
    target_link_libraries(grfedit PRIVATE SDL2::SDL2main)
    target_link_options(grfedit PRIVATE -mwindows)
  endif()
endfunction()

# The editor's resources: its manifest, and its icon drawn from data/icons/ by this
# machine's grficon (GRF_HOST_GRFICON, built natively by `make windows`), at 16, 32,
# 48 and 256 pixels. Without grficon the editor has no icon of its own.
function(grf_windows_editor_resources)
  set(rc ${CMAKE_BINARY_DIR}/grfedit.rc)
  set(text "1 24 \"${PROJECT_SOURCE_DIR}/packaging/windows/grfedit.manifest\"\n")
  if(GRF_HOST_GRFICON)
    set(icons ${PROJECT_SOURCE_DIR}/data/icons)
    set(folder ${CMAKE_BINARY_DIR}/icon)
    set(ico ${folder}/grfedit.ico)
    add_custom_command(OUTPUT ${ico}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${GRF_HOST_GRFICON} ${icons}/grfedit-16.txt 1 ${folder}/16.png
      COMMAND ${GRF_HOST_GRFICON} ${icons}/grfedit-32.txt 1 ${folder}/32.png
      COMMAND ${GRF_HOST_GRFICON} ${icons}/grfedit-16.txt 3 ${folder}/48.png
      COMMAND ${GRF_HOST_GRFICON} ${icons}/grfedit-32.txt 8 ${folder}/256.png
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-ico.sh ${ico} 16:${folder}/16.png 32:${folder}/32.png
              48:${folder}/48.png 256:${folder}/256.png
      DEPENDS ${icons}/grfedit-16.txt ${icons}/grfedit-32.txt ${PROJECT_SOURCE_DIR}/scripts/make-ico.sh
      COMMENT "Drawing the Windows icon")
    string(APPEND text "1 ICON \"${ico}\"\n")
    add_custom_target(grfedit_icon DEPENDS ${ico})
    add_dependencies(grfedit grfedit_icon)
    set_source_files_properties(${rc} TARGET_DIRECTORY grfedit PROPERTIES OBJECT_DEPENDS ${ico})
  endif()
  file(WRITE ${rc} "${text}")
  target_sources(grfedit PRIVATE ${rc})
endfunction()
