# The Debian package: `cpack -G DEB` in a build folder packs what `cmake --install` installs
# (configure with -DCMAKE_BUILD_TYPE=Release and -DCMAKE_INSTALL_PREFIX=/usr for a package to
# ship, so that its library folder is the multiarch one). The libraries the programs link are
# found by dpkg-shlibdeps; what is loaded at run time (GStreamer's elements, fonts) is named here.
set(CPACK_PACKAGE_NAME korvex-player)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvex")
set(CPACK_PACKAGE_CONTACT "Korvex Player developers <korvex-player@korvex.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for surveillance recordings and common video files")
# The long description as dpkg shows it: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[
Korvex Player plays the recordings that surveillance recorders and network
cameras write: forwards and backwards at 1/8x to 8x, frame by frame in both
directions, with the recorder's absolute time and watermark, zoom, snapshots
and clips cut byte-exactly between key frames with an evidence manifest.
Common video files (avi, wmv, asf, rm, rmvb, mp4, mkv) play through GStreamer.
.
The package holds the player, the command-line tools korvex-cli and
korvex-rec, and a thumbnailer that shows a recording's first picture in file
managers.]=])
set(CPACK_STRIP_FILES ON)
# A package installs under /usr whatever prefix the build folder was configured for.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libStreamPlay is in the package itself (its private library folder).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# playbin and the sinks of the common-format engine; Qt's X11 platform plugin comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-x, gstreamer1.0-gl, gstreamer1.0-alsa, qt6-wayland, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg")

# A native package's changelog and copyright, where Debian policy wants them.
set(doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(changelog ${CMAKE_BINARY_DIR}/package/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND gzip -9nf -k ${changelog}
  DEPENDS ${changelog}
  COMMENT "Compressing the package changelog")
add_custom_target(package-changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${doc})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian-copyright DESTINATION ${doc} RENAME copyright)

include(CPack)
