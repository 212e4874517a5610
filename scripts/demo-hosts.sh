# The hosts the main job's installer and game folders name (sourced by
# scripts/run.sh, and by installer/tests/test_configbase.py, which checks
# that the installer's build takes them).
#
#   demo_hosts MIRROR SETTINGS_PORT VERSION_PORT EVENTS COLLECTOR CA_FILE ACCOUNT_PORT
#
# prints one KEY=value line per host: the stand-in services, the mirror as
# the engine's own fallback when the settings service does not answer, and
# the web pages and the verification service at 127.0.0.1 port 9, where
# nothing listens (the installer's build refuses a host left unnamed).
demo_hosts() {
  local mirror=$1 settings=https://127.0.0.1:$2 version=https://127.0.0.1:$3 events=$4 collector=$5 ca=$6
  local account=https://127.0.0.1:$7 key
  printf '%s\n' "SERVERVER_FILENAME_URL=$mirror" "SERVERVER_FILENAME_URL2=$mirror" \
    "SETTINGS_URL_DOMESTIC=$settings" "SETTINGS_URL_OVERSEAS=$settings" \
    "VERSION_URL_DOMESTIC=$version" "VERSION_URL_OVERSEAS=$version" \
    "EVENT_URL_DOMESTIC=$events/tessaria" "EVENT_URL_TEST=$events/tessaria" \
    "EVENT_URL_OVERSEAS_A=$events/tessaria" "EVENT_URL_OVERSEAS_B=$events/tessaria" \
    "STATS_URL_DOMESTIC=$collector/tessaria" "STATS_URL_INTERNAL=$collector/tessaria" \
    "STATS_URL_OVERSEAS=$collector/tessaria" "HTTPS_CA_FILE=$ca" \
    "AUTH_URL_DOMESTIC=$account" "AUTH_URL_OVERSEAS=$account" "AUTH_URL_TEST=$account"
  for key in PAGE_URL_HOME_DOMESTIC PAGE_URL_HOME_OVERSEAS PAGE_URL_SERVICE_DOMESTIC PAGE_URL_SERVICE_OVERSEAS \
             PAGE_URL_PRIVACY PAGE_URL_CHILDREN_PRIVACY PAGE_URL_LICENSE PAGE_URL_TERMS PAGE_URL_NEWS_DOMESTIC \
             PAGE_URL_NEWS_OVERSEAS VERIFY_URL; do
    printf '%s\n' "$key=http://127.0.0.1:9"
  done
}
