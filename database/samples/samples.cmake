# Sample databases (included by database/CMakeLists.txt).
# The eight sample inventory scripts are assembled from the shared table part,
# the common rows and one data part per business type; with the sample sales
# script they become the resources ":/resources/sqlscripts/...". The product
# pictures are drawn at build time into <build>/images, beside the program.

set(CORVALO_SAMPLES_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(CORVALO_SAMPLES_OUT ${CMAKE_CURRENT_BINARY_DIR}/sample_scripts)
set(CORVALO_SAMPLE_PICTURES_DIR ${CMAKE_BINARY_DIR}/images)
file(MAKE_DIRECTORY ${CORVALO_SAMPLES_OUT})

set(_sample_types pharmacy grocery cafe bakery electronics garments shoes other)
set(_sample_names sample_pharmacy_inventory sample_grocery_retail_inventory
    sample_cafe_restaurant_inventory sample_bakery_inventory
    sample_electronics_mobile_inventory sample_garments_inventory
    sample_shoe_store_inventory sample_other_business_inventory)

file(READ ${CORVALO_SAMPLES_SOURCE}/inventory_tables.sql _sample_tables)
file(READ ${CORVALO_SAMPLES_SOURCE}/common_rows.sql _sample_common)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CORVALO_SAMPLES_SOURCE}/inventory_tables.sql
  ${CORVALO_SAMPLES_SOURCE}/common_rows.sql
  ${CORVALO_SAMPLES_SOURCE}/sample_sales_tables.sql)

set(_sample_scripts)
set(_sample_qrc_files)
list(LENGTH _sample_types _sample_count)
math(EXPR _sample_last "${_sample_count} - 1")
foreach(i RANGE ${_sample_last})
  list(GET _sample_types ${i} _type)
  list(GET _sample_names ${i} _name)
  file(READ ${CORVALO_SAMPLES_SOURCE}/${_type}.sql _sample_data)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVALO_SAMPLES_SOURCE}/${_type}.sql)
  # Written through a temporary file so an unchanged script keeps its time stamp.
  file(WRITE ${CORVALO_SAMPLES_OUT}/${_name}.sql.tmp
       "${_sample_tables}${_sample_common}${_sample_data}COMMIT\n")
  configure_file(${CORVALO_SAMPLES_OUT}/${_name}.sql.tmp ${CORVALO_SAMPLES_OUT}/${_name}.sql COPYONLY)
  list(APPEND _sample_scripts ${CORVALO_SAMPLES_OUT}/${_name}.sql)
  string(APPEND _sample_qrc_files "        <file>${_name}.sql</file>\n")
endforeach()
configure_file(${CORVALO_SAMPLES_SOURCE}/sample_sales_tables.sql
               ${CORVALO_SAMPLES_OUT}/sample_sales_tables.sql COPYONLY)
string(APPEND _sample_qrc_files "        <file>sample_sales_tables.sql</file>\n")

file(WRITE ${CORVALO_SAMPLES_OUT}/corvalo_samples.qrc.tmp
     "<RCC>\n    <qresource prefix=\"/resources/sqlscripts\">\n${_sample_qrc_files}    </qresource>\n</RCC>\n")
configure_file(${CORVALO_SAMPLES_OUT}/corvalo_samples.qrc.tmp
               ${CORVALO_SAMPLES_OUT}/corvalo_samples.qrc COPYONLY)
target_sources(corvalo_database PRIVATE ${CORVALO_SAMPLES_OUT}/corvalo_samples.qrc)

# The picture tool and the pictures beside the program.
add_executable(corvalo_sample_pictures ${CORVALO_SAMPLES_SOURCE}/make_sample_pictures.cpp)
target_link_libraries(corvalo_sample_pictures PRIVATE Qt5::Gui Qt5::Sql)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sample_pictures.stamp
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:corvalo_sample_pictures> ${CORVALO_SAMPLE_PICTURES_DIR} ${_sample_scripts}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/sample_pictures.stamp
  DEPENDS corvalo_sample_pictures ${_sample_scripts}
  COMMENT "Drawing the sample product pictures"
  VERBATIM)
add_custom_target(corvalo_sample_picture_files ALL
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/sample_pictures.stamp)

# corvalo_sample_pictures_beside(<target>): puts the sample pictures into the
# folder "images" beside the target's executable (tests that make samples).
function(corvalo_sample_pictures_beside target)
  add_dependencies(${target} corvalo_sample_picture_files)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/images
            $<TARGET_FILE_DIR:${target}>/images
    VERBATIM)
endfunction()
