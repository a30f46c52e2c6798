# The exceptions among the window tests, read by ctest after the discovered tests.
# Window tests that run on a display without a window manager ("bare" pool of scripts/test.sh):
# they fail under openbox and come back to the window manager's pool once mended.
set(kv_without_window_manager
  # The helper program's drag never starts under the window manager.
  DragDrop.TheSelectionGoesOutToAnotherProgramAsPlainText
  DragDrop.RichTextOfAnotherProgramComesAsItsPlainTextWhenAskedTo
  DragDrop.AnotherProgramsTextIsCleanedOnItsWayInUnderAGrayCaret
  DragDrop.RichTextOfAnotherProgramKeepsItsFormatting
  # They read and set the main window's own geometry or find dialogs and pixels at places that
  # hold only without a frame around the windows.
  ProgramShell.TheMainWindowStartsWhereItWasLeft
  ProgramSelector.TheSelectorsWidthFollowsTheKindOfTheActiveItem
  StartupDialogs.TheBackupReminderShowsAfterThirtyDaysAndOkRestartsTheCount
  StartupDialogs.TheStartupGuideAndTheNewFeaturesQuestionComeWithTheSplash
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

# Window tests whose cause of failing beside the others was found and mended: scripts/test.sh
# reports every window test that passes only on its rerun alone, and one of these fails the run.
# A test joins the list once its cause is mended.
set(kv_rerun_counted
  AutoArchiveOptionsDlg.OptionsTurnedOffAreGreyedButKeptAndStoredOnOk
  AutoArchivingConfirm.DontShowAgainCountsOnlyWithOk
  AutoSortDlg.TickingOffAutoSortAndCancelBothComeBack
  CloneVersionDlgTest.OkNeedsARowTheClickedRowIsChosenAndEscapeChoosesNone
  ColumnModeSelectDlg.LinksArePreselectedAndCountedAndTheirChoiceIsHiddenWithoutLinks
  MapWindowTest.TheMapRebuildsAfterTheTreeChangedAndKeepsItsPlace
  MapWindowTest.TheTreeIsDrawnAsNestedRectanglesInThePaletteColours
  SelectorEditWindowTest.ACutSelectionLeavesTheTreeAsOneUndoStep
  SelectorEditWindowTest.BackspaceAtTheStartOrDeleteAtTheEndJoinsWholeItems
  SelectorSpellWindowTest.TheCaptionCheckShowsEachWordInTheLinesEdit
  SelectorSpellWindowTest.TheSpellCheckLooksAtTheSelectionAndReplacesInTheEdit
  TemplateDlg.AnEmptyEditDisablesOkAndAnUnmatchedTextChoosesNothing
  TemplateDlg.TypedTextSelectsTheFirstMatchingNameAndOkReturnsIt
  TipBoxDlg.TheTipFollowsTheMouseOverTheControls
  ProgramSelector.ACellChosenOnTheColorPageRepaintsTheSelectorAtOnceAndOkKeepsIt
  SearchDlgWindowTest.TypingOverManyNotesNeverKeepsAKeyWaitingAndTheCountIsRight
  ColorOptionsPageTest.ACellChosenColoursTheElementAndAConflictLeadsToItsSecondElement
  ColorOptionsPageTest.ThePaletteDialogTypesDescriptionsAndItsCancelRestoresThePaletteTheSheetFound
  NoteWindow.LocateCaretShowsTheCaretLocatorWhichLeavesNoTrace
  FontDialog.OkTakesTheChoiceAndCancelKeepsTheRecord
  DragDrop.TheSelectionGoesOutToAnotherProgramAsPlainText
  DragDrop.RichTextOfAnotherProgramComesAsItsPlainTextWhenAskedTo
  DragDrop.AnotherProgramsTextIsCleanedOnItsWayInUnderAGrayCaret
  DragDrop.RichTextOfAnotherProgramKeepsItsFormatting
  ProgramNoteDrop.ANoteDraggedFromTheSelectorOntoAnotherNoteBringsItsCaptionAndText
  ProgramItemWindow.TheFirstNoteOfAFreshFolderShowsItsTextBesideAFollowingSelector
  ProgramJournal.ChangesOfEveryKindMadeBeforeAKillAreInTheFileAfterTheRestart
  ProgramAppCommands.TheTransporterHotKeyCopiesFromAnotherProgramOnceItsKeysAreUp
  ProgramWebPage.ANewItemAsksNothingAndShowsALocalFile
  ProgramPrintToFile.TheFileIsAskedForAndAnExistingOneIsKeptUnlessReplaced
  ProgramSearchDialog.F5TypedKeyAndOkFilterTheFoundNoteAndMarkItsHit
  GridWindow.ScrollSizeSortToggleUndoAndAddRecordsByKeys
  GridWindow.CellsAreTypedInPlaceWithTabEnterEscUpAndDown
  GridWindow.BoldCopyPasteAndTheDeleteDialogOnASelection
  GridWindow.AListCellIsChosenInPlaceAsOneStep
  GridWindow.AClickedCellGoesIntoTheFormulaBeingTyped
  GridWindow.ADraggedBlockMovesAndUndoPutsItBack
  GridWindow.HeaderDragsMoveRecordsAndColumns
  GridWindow.ChangesMadeElsewhereReachTheGrid
  GridWindow.APictureIsScaledToTheCellHeight
  GridWindow.ARightClickShowsTheDatabasesContextMenuAtThePointer
  GridWindow.AReadOnlyDatabaseRefusesTypingAndKeepsItsWidths
  GridWindow.FormulaResultsShowAndFollowASortByTheHeader
  GridWindow.CopyFormulaAsksHowManyCellsBelowGetTheFormula
  GridWindow.CtrlPlusMinusAndZeroZoomTheDisplayOnly
  GridWindow.GridPropertiesHideLinesAndHeadersAndReadOnlyProtectsTheDatabase
  GridWindow.ADamagedBlockOnTheDesktopsClipboardChangesNothing
  GridWindow.AnImageCellsPictureGoesToTheClipboardAsABitmapAndComesBack
  GridWindow.AFormulaTypedWithItsReferencesKeepsEveryCharacter
  GridWindow.ImportImagesFillsTheImageColumnFromTheFilesChosen
)
foreach(test IN LISTS kv_rerun_counted)
  set_tests_properties(${test} PROPERTIES LABELS "ui;rerun_counted")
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
