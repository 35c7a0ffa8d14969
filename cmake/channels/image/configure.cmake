# Included at configure time: image-source in the build folder, the
# project's home page (facts.cmake), which the container images name as
# their source; empty where there is none.
function(image_source)
  facts(image)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/image-source CONTENT "${image_url}\n")
endfunction()
image_source()
