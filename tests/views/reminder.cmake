# The daily reminder end to end on a private D-Bus session: the real notifier speaks to a stand-in
# notification service (fake_notifier), the time is injected, the store and the windows are real.
wisp_add_grouped_test(GROUP views_tests NAME views_reminder_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/reminder_test.cpp
                      WRAPPER dbus)
add_dependencies(views_tests fake_notifier)
target_compile_definitions(views_tests PRIVATE WISP_FAKE_NOTIFIER="$<TARGET_FILE:fake_notifier>")
