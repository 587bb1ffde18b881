# tavrin_find_ezdxf_python(var): a Python that has the third-party DXF library
# ezdxf (the distribution's own Python first, since python3-ezdxf installs
# there), else plain python3, so that what needs it can say it is missing.
function(tavrin_find_ezdxf_python var)
  foreach(candidate /usr/bin/python3 python3)
    find_program(candidate_path NAMES ${candidate} NO_CACHE)
    if(candidate_path)
      execute_process(COMMAND ${candidate_path} -c "import ezdxf"
                      RESULT_VARIABLE ezdxf_missing OUTPUT_QUIET ERROR_QUIET)
      if(NOT ezdxf_missing)
        set(${var} ${candidate_path} PARENT_SCOPE)
        return()
      endif()
    endif()
    unset(candidate_path)
  endforeach()
  set(${var} python3 PARENT_SCOPE)
endfunction()
