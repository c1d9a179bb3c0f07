# The views' texts: every entry of a text table is read under the context lupdate files it under.
wisp_add_script_test(NAME views_texts_check LABELS nongui
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/texts_check.py ${PROJECT_SOURCE_DIR})
