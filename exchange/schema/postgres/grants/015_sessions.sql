-- The sessions are written and read only through their functions (015_sessions.sql): a
-- connection's mark, read from the table, would let a later connection of the same process
-- number claim a session it never joined.
REVOKE ALL ON seg_sesion, seg_sesion_conexion FROM {account};
