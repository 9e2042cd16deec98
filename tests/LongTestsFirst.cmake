# Read by ctest after every test is known. A parallel run that starts its
# longest tests last ends long after the rest; with a cost each, ctest starts
# them first, and a clean build (which has no timings of earlier runs) ends
# about when its busiest core does. The costs are seconds under the sanitizers.
set(qf_long_tests
  "scenario/house/every_level_no_ads" 54
  "scenario/services/no_network" 36
  "DiskFull.FillingUpAtAnyPointLosesNothingAndDoublesNothing" 33
  "LevelPack.GeneratorRebuildsTheShippedList" 27
  "GameCrash.OwnLevelLinesStayWhole" 20
  "GameCrash.WinsAndLossesAreStoredWhole" 20
  "scenario/house/flows" 18
  "DriverShots.TheMenusLevelNumberStaysPutAsTheArrowsComeAndGo" 17
  "DriverShots.GameSceneShowsTheBoardWhereItsCameraPutsIt" 14
  "SoundClips.MusicStreamsInBlocksRoundAfterRound" 13
  "QuillfenBinary.WritesScreenshotsOfEachScene" 13
  "scenario/desktop/result_screens" 12
  "Desktop.FramesThatPaintOnlyWhatChangedShowWhatAWholeFrameShows" 10
  "Docs.EveryClassFunctionAndTestTheyNameExists" 12
  "window/typed_solution" 12)
list(LENGTH qf_long_tests n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET qf_long_tests ${i} name)
  list(GET qf_long_tests ${j} cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endforeach()
