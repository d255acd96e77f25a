# The DejaVu Sans faces the window's layout was made for, from Debian's fonts-dejavu-core and
# fonts-dejavu-extra: the regular and the condensed width (the window asks for a semi-condensed
# face), each with its bold. Sets ORVEX_DESIGN_FONTS and ORVEX_DESIGN_FONTS_LICENSE.
set(orvex_dejavu /usr/share/fonts/truetype/dejavu)
set(ORVEX_DESIGN_FONTS ${orvex_dejavu}/DejaVuSans.ttf ${orvex_dejavu}/DejaVuSans-Bold.ttf
                       ${orvex_dejavu}/DejaVuSansCondensed.ttf
                       ${orvex_dejavu}/DejaVuSansCondensed-Bold.ttf)
foreach(face IN LISTS ORVEX_DESIGN_FONTS)
    if(NOT EXISTS ${face})
        message(FATAL_ERROR "${face} is missing: install fonts-dejavu-core and fonts-dejavu-extra")
    endif()
endforeach()
set(ORVEX_DESIGN_FONTS_LICENSE /usr/share/doc/fonts-dejavu-core/copyright)
