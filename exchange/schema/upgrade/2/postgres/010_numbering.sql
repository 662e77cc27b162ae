-- Version 2: the previous offers' numbers are handed out by fqx_siguiente_numorp; the terminal no
-- longer reads the greatest number itself.
DROP FUNCTION IF EXISTS fqx_max_numorp(date);
