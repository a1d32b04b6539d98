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
    target_sources(grfedit PRIVATE ${resources}/grfedit.rc ${start})
    target_link_libraries(grfedit PRIVATE SDL2::SDL2main)
    target_link_options(grfedit PRIVATE -mwindows)
  endif()
endfunction()
