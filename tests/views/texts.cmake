# The committed catalogues against the texts of the sources: complete, nothing left over, the same
# placeholders.
wisp_add_script_test(NAME views_catalogues_check LABELS nongui
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/catalogues_check.py ${WISP_LUPDATE} ${PROJECT_SOURCE_DIR})
