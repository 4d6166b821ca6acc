# The Debian package, made by CPack's DEB generator from the install rules:
#   cpack --preset package          (after a build of the package preset)
#   ./scripts/build-deb.sh          (everything, from a fresh checkout, with the checks)
# The package is build/package/jarheat_VERSION_ARCH.deb; cmake/Packaging.cmake
# works the name out for the tests and scripts.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jarheat)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The Debian revision comes from packaging/changelog, whose newest entry
# names this version (checked in cmake/Packaging.cmake).
set(CPACK_DEBIAN_PACKAGE_RELEASE "${JARHEAT_DEBIAN_REVISION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "jarheat developers <jarheat@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "home canning sterilisation calculator")
set(CPACK_PACKAGE_DESCRIPTION
  "Прогревник (jarheat) estimates how well jars of preserves are sterilised
in an autoclave. From the holding temperature, the minute at which the
heater is switched off and a jar profile, it follows the temperature inside
the jar minute by minute through heating, holding and cooling, and shows
the sterilisation efficiency, the F-value, the minutes above 100 °C, the
highest temperature reached and a chart of the curves. Own jar profiles
and measured temperature logs can be added.

The package holds the window jarheat, whose texts are in Russian, and its
command-line twin jarheat-cli for scripts and machines without a display.")

# The libraries the programs link are found by dpkg-shlibdeps. What Qt
# loads only at run time is named here:
# - the platform plugins that connect it to the desktop: X11's (and the
#   offscreen one) ship with libqt6gui6, which shlibdeps names already;
#   Wayland's is a package of its own, recommended (without it a Wayland
#   desktop runs the window through XWayland);
# - the translations of Qt's own texts (context menus, file dialogs);
# - the fonts the window's layout is measured for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

# What lintian checks of a binary package's files and control data.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/StripNotes.cmake")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Only the package preset makes packages; no source package.
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")

include(CPack)
