# Generates the Qt resource file of the fonts, icons and images at configure time.
# Icons: one name per line in assets/icon_names.txt (the @fluentui/svg-icons file
# name without ".svg"), reachable as ":/icons/<name>.svg".
set(_qrc ${CMAKE_BINARY_DIR}/halcyn_assets.qrc)
set(_fonts
  geist/dist/fonts/geist-sans/Geist-Regular.ttf
  geist/dist/fonts/geist-sans/Geist-Medium.ttf
  geist/dist/fonts/geist-sans/Geist-SemiBold.ttf
  geist/dist/fonts/geist-sans/Geist-Bold.ttf
  @expo-google-fonts/poppins/400Regular/Poppins_400Regular.ttf
  @expo-google-fonts/poppins/500Medium/Poppins_500Medium.ttf
  @expo-google-fonts/poppins/600SemiBold/Poppins_600SemiBold.ttf
  @expo-google-fonts/poppins/700Bold/Poppins_700Bold.ttf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon_names.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/assets/icon_names.txt _icons REGEX "^[a-z0-9_]+$")
set(_body "<RCC>\n  <qresource prefix=\"/\">\n")
foreach(f IN LISTS _fonts)
  get_filename_component(_n ${f} NAME)
  if(NOT EXISTS ${HALCYN_NPM_DIR}/${f})
    message(FATAL_ERROR "Missing ${HALCYN_NPM_DIR}/${f}: run scripts/setup")
  endif()
  # Kept as they are, so the font database reads them in place.
  string(APPEND _body "    <file alias=\"fonts/${_n}\" compression-algorithm=\"none\">${HALCYN_NPM_DIR}/${f}</file>\n")
endforeach()
foreach(i IN LISTS _icons)
  set(_svg ${HALCYN_NPM_DIR}/@fluentui/svg-icons/icons/${i}.svg)
  if(NOT EXISTS ${_svg})
    message(FATAL_ERROR "Unknown icon ${i} in assets/icon_names.txt")
  endif()
  string(APPEND _body "    <file alias=\"icons/${i}.svg\">${_svg}</file>\n")
endforeach()
file(GLOB _images CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/images/*.png)
foreach(img IN LISTS _images)
  get_filename_component(_n ${img} NAME)
  string(APPEND _body "    <file alias=\"images/${_n}\">${img}</file>\n")
endforeach()
# Bare pixels, read in place.
file(GLOB _pixels CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/images/*.rgba)
foreach(img IN LISTS _pixels)
  get_filename_component(_n ${img} NAME)
  string(APPEND _body "    <file alias=\"images/${_n}\" compression-algorithm=\"none\">${img}</file>\n")
endforeach()
string(APPEND _body "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${_qrc} CONTENT "${_body}")
set(HALCYN_ASSET_RESOURCES ${_qrc})
