-- wrk script for the studio service. MODE (an environment variable) picks
-- the load: "read" (the top-100 read), "post" (score posts) or "mixed"
-- (80 % reads, 20 % posts). TOKENS names the file of signed-in tokens;
-- each wrk thread walks its own share of them, so no token passes the
-- limit of ten posts a minute.
local board = "CgkQuorlQuizTotalPoints"
local read_path = "/api/v1/leaderboards/" .. board .. "/entries?first=1&last=100&filter=0"
local post_path = "/api/v1/leaderboards/" .. board .. "/scores"
local mode = os.getenv("MODE") or "read"
local threads = {}
local counter = 0

function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

function init(args)
  tokens = {}
  local file = os.getenv("TOKENS")
  if file then
    for line in io.lines(file) do tokens[#tokens + 1] = line end
  end
  -- Thread i starts at its own part of the list.
  next_token = math.floor(#tokens * id / 4) + 1
  math.randomseed(id + 1)
  status_counts = {}
end

local function post()
  local token = tokens[next_token]
  next_token = next_token % #tokens + 1
  local score = math.random(0, 840) * 2.5
  return wrk.format("POST", post_path,
    {["Authorization"] = "Bearer " .. token, ["Content-Type"] = "application/json"},
    '{"score": ' .. score .. '}')
end

function request()
  if mode == "post" or (mode == "mixed" and math.random() < 0.2) then
    return post()
  end
  if mode == "floor" then return wrk.format("GET", "/floor") end
  return wrk.format("GET", read_path)
end

function response(status, headers, body)
  status_counts[status] = (status_counts[status] or 0) + 1
end

function done(summary, latency, requests)
  local bad = summary.errors.status + summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout
  io.write(string.format("RESULT rps=%.0f p50=%.2f p99=%.2f errors=%d requests=%d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    bad, summary.requests))
end
