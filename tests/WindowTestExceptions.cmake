# The exceptions among the window tests, read by ctest after the discovered tests.
# Window tests that run on a display without a window manager ("bare" pool of scripts/test.sh):
# they fail under openbox and come back to the window manager's pool once mended.
set(kv_without_window_manager
  # They read and set the main window's own geometry or find dialogs and pixels at places that
  # hold only without a frame around the windows.
  ProgramShell.TheMainWindowStartsWhereItWasLeft
  ProgramSelector.TheSelectorsWidthFollowsTheKindOfTheActiveItem
)
foreach(test IN LISTS kv_without_window_manager)
  set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS bare:1)
endforeach()

# Window tests that run alone, with no other test beside them.
set(kv_alone
)
foreach(test IN LISTS kv_alone)
  set_tests_properties(${test} PROPERTIES RUN_SERIAL ON)
endforeach()

# Window tests whose cause of failing beside the others is still open. scripts/test.sh runs a
# window test that failed beside the others once more alone, as a report; one that then passes
# still fails the run unless it is listed here.
set(kv_rerun_cause_open
)
foreach(test IN LISTS kv_rerun_cause_open)
  # A parameterised test is discovered under its name and parameter: "Keys/Suite.Test/Case  # GetParam() = Case".
  if(test MATCHES "/([^/]+)$")
    set(test "${test}  # GetParam() = ${CMAKE_MATCH_1}")
  endif()
  set_tests_properties(${test} PROPERTIES LABELS "ui;rerun_cause_open")
endforeach()

# Window tests whose dialogs still make GTK criticals: shown, not failing the test, until mended.
set(kv_known_criticals
)
foreach(test IN LISTS kv_known_criticals)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT KV_KNOWN_GTK_CRITICALS=1)
endforeach()

# Window tests switched off until mended, each with its fault.
set(kv_switched_off
)
foreach(test IN LISTS kv_switched_off)
  set_tests_properties(${test} PROPERTIES DISABLED ON)
endforeach()

# Window tests that start the program many times.
set_tests_properties(StartupDialogs.ThirtyStartsWithTheSplashEachReachTheMainWindowAndRest PROPERTIES TIMEOUT 1200)
