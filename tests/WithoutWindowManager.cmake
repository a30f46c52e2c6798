# The exceptions among the window tests, read by ctest after the discovered tests.
# Window tests that run on a display without a window manager ("bare" pool of scripts/test.sh):
# they fail under openbox and come back to the window manager's pool once mended.
set(kv_without_window_manager
  # The helper program's drag never starts under the window manager.
  DragDrop.TheSelectionGoesOutToAnotherProgramAsPlainText
  DragDrop.RichTextOfAnotherProgramComesAsItsPlainTextWhenAskedTo
  DragDrop.AnotherProgramsTextIsCleanedOnItsWayInUnderAGrayCaret
  DragDrop.RichTextOfAnotherProgramKeepsItsFormatting
  # Failing under the window manager, cause not found yet.
  NoteWindow.LocateCaretShowsTheCaretLocatorWhichLeavesNoTrace
  NoteWindow.TheSheetsChoicesTakeTheirAltKeys
  NoteWindow.TheBulletsAndNumberingSheetNumbersAndBulletsTheSelectionByRealClicks
  SelectorEditWindowTest.ACutSelectionLeavesTheTreeAsOneUndoStep
  MapWindowTest.TheTreeIsDrawnAsNestedRectanglesInThePaletteColours
  MapWindowTest.TheMapRebuildsAfterTheTreeChangedAndKeepsItsPlace
  TemplateDlg.AnEmptyEditDisablesOkAndAnUnmatchedTextChoosesNothing
  TemplateDlg.TypedTextSelectsTheFirstMatchingNameAndOkReturnsIt
  WindowUtilWx.TheFolderBrowserAnswersTheChosenFolderAndCancelKeepsTheText
)
foreach(test IN LISTS kv_without_window_manager)
  set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS bare:1)
endforeach()

# Window tests that run alone, with no other test beside them.
set(kv_alone
  # Another program's drag must begin while the pointer is still held; beside other tests the
  # helper program begins it only after the release.
  DragDrop.TheSelectionGoesOutToAnotherProgramAsPlainText
  DragDrop.RichTextOfAnotherProgramComesAsItsPlainTextWhenAskedTo
  DragDrop.AnotherProgramsTextIsCleanedOnItsWayInUnderAGrayCaret
  DragDrop.RichTextOfAnotherProgramKeepsItsFormatting
)
foreach(test IN LISTS kv_alone)
  set_tests_properties(${test} PROPERTIES RUN_SERIAL ON)
endforeach()
