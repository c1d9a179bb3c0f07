# The daily reminder end to end on a private D-Bus session: the real notifier speaks to a stand-in
# notification service (fake_notifier), the time is injected, the store and the windows are real.
wisp_add_test(NAME views_reminder_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/reminder_test.cpp
              LIBS wisp_views Qt6::Test WRAPPER dbus)
add_dependencies(views_reminder_tests fake_notifier)
target_compile_definitions(views_reminder_tests PRIVATE WISP_FAKE_NOTIFIER="$<TARGET_FILE:fake_notifier>")
