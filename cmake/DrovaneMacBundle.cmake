# Drovane.app: the macOS application bundle, built from src/ on Apple only.
#
#   Drovane.app/Contents/Info.plist          from src/app/Info.plist.in
#   Drovane.app/Contents/MacOS/Drovane       app/entry/DrovaneMacOS.mm
#   Drovane.app/Contents/Frameworks/         the update framework, when given
#   ICU's libraries, copied in beside the executable by FixupMacBundle.cmake
#
# After each build the bundle gets its non-system libraries copied in and is
# signed (ad hoc unless DROVANE_CODESIGN_IDENTITY names an identity), with
# the hardened runtime.
set(DROVANE_EXECUTABLE_NAME Drovane)
set(DROVANE_INFO_PLIST "${CMAKE_BINARY_DIR}/Drovane-Info.plist")
configure_file(app/Info.plist.in "${DROVANE_INFO_PLIST}" @ONLY)

add_executable(drovane MACOSX_BUNDLE app/entry/DrovaneMacOS.mm)
set_source_files_properties(app/entry/DrovaneMacOS.mm PROPERTIES COMPILE_OPTIONS "-fobjc-arc")
set_target_properties(drovane PROPERTIES
  OUTPUT_NAME Drovane
  MACOSX_BUNDLE_INFO_PLIST "${DROVANE_INFO_PLIST}"
  BUILD_RPATH "@executable_path/../Frameworks"
  INSTALL_RPATH "@executable_path/../Frameworks")
target_link_libraries(drovane PRIVATE drovane_app drovane_log ${DROVANE_APPLE_FRAMEWORKS})

set(bundle "$<TARGET_BUNDLE_DIR:drovane>")
if(DROVANE_UPDATE_FRAMEWORK)
  add_custom_command(TARGET drovane POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${bundle}/Contents/Frameworks"
    COMMAND rsync -a --delete "${DROVANE_UPDATE_FRAMEWORK}/Sparkle.framework"
            "${bundle}/Contents/Frameworks/"
    COMMENT "Embedding the self-update framework")
endif()
# ICU comes from Homebrew (see docs/macos.md): its libraries are copied into
# the bundle and the executable is pointed at the copies, so the application
# runs on Macs without Homebrew. Then the whole bundle is signed, inside out.
add_custom_command(TARGET drovane POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -DBUNDLE=${bundle} -P "${CMAKE_SOURCE_DIR}/cmake/FixupMacBundle.cmake"
  COMMAND codesign --force --deep --options runtime --timestamp=none
          --sign "${DROVANE_CODESIGN_IDENTITY}" "${bundle}"
  COMMENT "Bundling libraries into Drovane.app and signing it"
  VERBATIM)
