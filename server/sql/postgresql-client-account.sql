-- PostgreSQL, run by a superuser with the name of the client account that
-- every installation logs on with in the setting tavrin.client: what only a
-- superuser may set for an account, so that the account cannot undo it.
--   track_activities off: the account's sessions see each other, and no
--     installation is to read what another sent (a log-on's password).
--   No statement of the account is written to the server's log, whatever
--     fails and however the server logs others: the driver sends bound
--     values inside the statement's text, so a statement holds a log-on's
--     password.
--   temp_file_limit: a session's sorts and hashes spill to the server's disk
--     up to 64 MB, far above what the assistant's queries need.
DO $$
DECLARE
    client TEXT := current_setting('tavrin.client');
    setting TEXT;
BEGIN
    FOREACH setting IN ARRAY ARRAY['track_activities = off', 'log_min_error_statement = panic',
                                   'log_statement = none', 'log_min_duration_statement = -1',
                                   'log_min_duration_sample = -1', 'log_transaction_sample_rate = 0',
                                   'temp_file_limit = ''64MB''']
    LOOP
        EXECUTE format('ALTER ROLE %I SET ', client) || setting;
    END LOOP;
END
$$;
