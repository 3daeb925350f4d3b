# cmake -DBUNDLE=<path to Drovane.app> -P FixupMacBundle.cmake
# Copies every library the executable needs from outside the system into the
# bundle's Frameworks folder and rewrites the references to them.
include(BundleUtilities)
# Signing follows this step; the copies' old signatures would be invalid.
set(BU_CHMOD_BUNDLE_ITEMS ON)
fixup_bundle("${BUNDLE}" "" "")
