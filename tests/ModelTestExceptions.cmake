# The exceptions among the model tests, read by ctest after the discovered tests.

# Model tests that run alone, with no other test beside them.
set(kv_model_alone
  # It bounds how long the user-interface thread waits on the news thread (100 ms a beat), taking
  # off the time the scheduler kept either thread from a processor; a machine busy with a dozen
  # other sanitized tests still slows the beat itself past the bound (143 ms seen at load 14).
  NewsThreadTest.TheUserInterfaceNeverStallsWhileHeadersArrive
)
foreach(test IN LISTS kv_model_alone)
  set_tests_properties(${test} PROPERTIES RUN_SERIAL ON)
endforeach()
