using System.Collections;
using TavikEngine;

// The custom-match screen: the match options of four settings slots, a level carousel, and a start
// button that fades out and loads the chosen level; the back button hands over to the title menu.
public class GUICustomMatchMenu : MonoBehaviour
{
    public GameObject titleMenu;
    public Texture backgroundTexture;
    public Texture[] levelImages;
    public Texture[] slotHighlights;
    public Texture buttonHighlight;
    public GUIStyle markStyle;
    public int selectedSlot = 0;
    public int levelChoice = 0;
    public bool randomLevel = false;
    public int secondChoice = 0;
    public int roundCount = 2;
    public int rocksPerRound = 8;
    public Rect backRect = new Rect(0f, 431f, 40f, 48f);
    public Rect[] slotRects = { new Rect(62f, 421f, 73f, 58f), new Rect(135f, 421f, 46f, 58f),
                                new Rect(181f, 421f, 48f, 58f), new Rect(229f, 421f, 63f, 58f) };
    public Rect levelRect = new Rect(0f, 140f, 320f, 280f);
    public Rect roundSliderRect = new Rect(31f, 81f, 94f, 61f);
    public Rect roundMinRect = new Rect(0f, 81f, 30f, 61f);
    public Rect roundMaxRect = new Rect(127f, 81f, 20f, 61f);
    public Rect rockSliderRect = new Rect(191f, 81f, 98f, 61f);
    public Rect rockMinRect = new Rect(163f, 81f, 28f, 61f);
    public Rect rockMaxRect = new Rect(290f, 81f, 30f, 61f);
    public Rect startButtonRect = new Rect(34f, 9f, 253f, 58f);
    public int buttonState = 0;
    public float levelScroll = 0f;
    public float levelDragAnchor = 0f;
    public float levelLastScroll = 0f;
    public float levelScrollVelocity = 0f;
    public float secondScroll = 0f;
    public float secondScrollVelocity = 0f;

    const int MatchStarting = 3;

    // Set while the back routine hands over to the other screen.
    bool handingOver;
    // Set once the slot was first loaded: each later showing loads it again.
    bool loaded;
    // The slot's two choices as stored and as this layout shows them.
    ShownChoice levelShown;
    ShownChoice secondShown;

    // A slot's stored choice and the nearest of a layout's pictures to it, which the layout shows and uses.
    // Saved unchanged while the player leaves the shown choice as it is, so that a visit to a layout with
    // fewer pictures keeps what the other layout stored.
    struct ShownChoice
    {
        public int stored;
        public int shown;

        public ShownChoice(int storedChoice, int shownChoice)
        {
            stored = storedChoice;
            shown = shownChoice;
        }

        public int ToSave(int current)
        {
            return current == shown ? stored : current;
        }
    }

    // GUI rectangles of the selected slot's highlight, by slot.
    static readonly Rect[] s_SlotHighlightRects = { new Rect(62f, 1f, 73f, 58f), new Rect(135f, 1f, 46f, 58f),
                                                    new Rect(181f, 1f, 48f, 58f), new Rect(229f, 1f, 63f, 58f) };

    public int GetOptionValue(string prefix, int slot)
    {
        return MatchOptionSlots.Get(prefix, slot);
    }

    public void SetOptionValue(string prefix, int slot, int value)
    {
        MatchOptionSlots.Set(prefix, slot, value);
    }

    public void WriteDefaultSlots()
    {
        MatchOptionSlots.WriteDefaults();
    }

    // Keeps the shown options in the current slot, then shows those of `slot`.
    public void SelectSlot(int slot)
    {
        MatchOptionSlots.Save(selectedSlot, levelShown.ToSave(levelChoice), secondShown.ToSave(secondChoice),
                              rocksPerRound, roundCount);
        selectedSlot = slot;
        LoadSlot();
    }

    // The options of the selected slot. The two layouts share the slots but not their pictures: a choice
    // the other layout stored is shown as the nearest of this one's pictures, as a swipe would leave it.
    void LoadSlot()
    {
        int storedLevel;
        int storedSecond;
        MatchOptionSlots.Load(selectedSlot, out storedLevel, out storedSecond, out rocksPerRound, out roundCount);
        levelChoice = MenuSwipeStrip.WithinPictures(storedLevel, levelImages.Length);
        secondChoice = SecondChoiceShown(storedSecond);
        levelShown = new ShownChoice(storedLevel, levelChoice);
        secondShown = new ShownChoice(storedSecond, secondChoice);
    }

    // The selected slot and its options, as the other screens left them.
    void LoadSelectedSlot()
    {
        selectedSlot = PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, 0);
        LoadSlot();
        loaded = true;
    }

    public void SaveOptions()
    {
        SelectSlot(selectedSlot);
        PlayerPrefs.SetInt(MenuLiterals.SelectedSlotKey, selectedSlot);
    }

    public void AddOverlayComponent(GameObject target, bool destroyObjectWhenDone, float riseTime, float fallTime)
    {
        MenuScreenFade.Add(target, destroyObjectWhenDone, riseTime, fallTime);
    }

    public void Start()
    {
        MatchOptionSlots.WriteDefaultsOnce();
        LoadSelectedSlot();
    }

    // The screen comes up from black each time it is shown. Shown again, it starts idle: hiding stops its
    // routines and freezes their fades, which would resume here (the start's would destroy the menu), and the
    // other layout may have changed the slots meanwhile.
    public void OnEnable()
    {
        buttonState = 0;
        handingOver = false;
        MenuScreenFade.RemoveFrom(gameObject);
        if (loaded)
            LoadSelectedSlot();
        AddOverlayComponent(gameObject, false, 0f, 1.0f);
    }

    // Leaving by the back button or by the level change: the match reads what is saved here.
    public void OnDisable()
    {
        SaveOptions();
    }

    public void Update()
    {
        if (buttonState == 1)
            buttonState = 0;
        bool levelTouched = false;
        bool secondTouched = false;
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            // Once the match starts or the screen hands over, the menu takes no more touches: the routine
            // that runs is the only one, and the level it loads stays the one chosen.
            if (buttonState == MatchStarting || handingOver)
                break;
            Vector2 p = touch.position;
            bool lifted = touch.phase == iPhoneTouchPhase.Ended;
            if (lifted)
            {
                int slot = System.Array.FindIndex(slotRects, r => r.Contains(p));
                if (slot >= 0)
                {
                    SelectSlot(slot);
                }
                else if (backRect.Contains(p))
                {
                    handingOver = true;
                    StartCoroutine_Auto(ToggleRoutine());
                }
            }
            roundCount = MatchOptionControls.TouchRounds(p, roundSliderRect, roundMinRect, roundMaxRect, roundCount);
            rocksPerRound = MatchOptionControls.TouchRocks(p, rockSliderRect, rockMinRect, rockMaxRect, rocksPerRound);
            if (levelRect.Contains(p))
            {
                levelTouched = true;
                MenuSwipeStrip.Drag(p.x, touch.phase, ref levelScroll, ref levelDragAnchor, ref levelLastScroll,
                                    ref levelScrollVelocity, ref levelChoice, levelImages.Length);
            }
            secondTouched |= TouchSecondCarousel(p, touch.phase);
            if (startButtonRect.Contains(p))
                buttonState = lifted ? 2 : 1;
        }
        if (!levelTouched)
            levelScroll = MenuSwipeStrip.Ease(levelScroll, levelChoice, ref levelScrollVelocity);
        // Without a carousel of its own, the second choice eases with the level carousel.
        if (HasSecondCarousel() ? !secondTouched : !levelTouched)
            secondScroll = MenuSwipeStrip.Ease(secondScroll, secondChoice, ref secondScrollVelocity);
        if (buttonState == 2)
            buttonState = !handingOver && StartMatch() ? MatchStarting : 0;
    }

    // Starts the match of the shown choice; false for a choice that loads nothing, which does not fade the
    // menu out: it would stay black.
    bool StartMatch()
    {
        randomLevel = levelChoice == 0;
        if (!randomLevel && LevelName(levelChoice) == null)
            return false;
        StartCoroutine_Auto(StartMatchRoutine());
        return true;
    }

    public void OnGUI()
    {
        GUI.depth = 5;
        GUI.DrawTexture(new Rect(0f, 0f, Screen.width, Screen.height), backgroundTexture, ScaleMode.StretchToFill, true);
        if (selectedSlot >= 0 && selectedSlot < s_SlotHighlightRects.Length)
            GUI.DrawTexture(s_SlotHighlightRects[selectedSlot], slotHighlights[selectedSlot], ScaleMode.StretchToFill,
                            true);
        MatchOptionControls.Draw(roundCount, rocksPerRound, markStyle, OptionNumbersTop());
        MenuSwipeStrip.Draw(levelImages, levelScroll, 60f, LevelPictureHeight());
        DrawSecondCarousel();
        if (buttonState > 0)
            GUI.DrawTexture(new Rect(37f, 408f, 253f, 61f), buttonHighlight, ScaleMode.StretchToFill, true);
    }

    public IEnumerator StartMatchRoutine()
    {
        AddOverlayComponent(gameObject, true, 1.0f, 0f);
        yield return new WaitForSeconds(1.0f);
        // The drawn level replaces the random choice, so the slot saved on the way out holds it.
        if (randomLevel)
            levelChoice = RandomLevelChoice();
        string level = LevelName(levelChoice);
        if (level != null)
            Application.LoadLevel(level);
    }

    public IEnumerator ToggleRoutine()
    {
        AddOverlayComponent(gameObject, false, 1.0f, 0f);
        yield return new WaitForSeconds(1.0f);
        // Saved before the other screen is shown: a layout shown reads the slot the other one left.
        SaveOptions();
        titleMenu.active = true;
        AddOverlayComponent(titleMenu, false, 0f, 1.0f);
        gameObject.active = false;
    }

    // What the second layout changes: a second, editable carousel, the rows' positions and the levels.
    protected virtual bool HasSecondCarousel()
    {
        return false;
    }

    // One touch sample on the second carousel; true when it lies inside the carousel.
    protected virtual bool TouchSecondCarousel(Vector2 p, iPhoneTouchPhase phase)
    {
        return false;
    }

    protected virtual void DrawSecondCarousel()
    {
    }

    // The second choice shown for a stored one: without a carousel of its own, the stored choice.
    protected virtual int SecondChoiceShown(int stored)
    {
        return stored;
    }

    protected virtual float LevelPictureHeight()
    {
        return 280f;
    }

    // GUI y of the round and rock numbers; the mark rows lie just below.
    protected virtual float OptionNumbersTop()
    {
        return 344f;
    }

    protected virtual int RandomLevelChoice()
    {
        return Random.Range(1, 4);
    }

    // The level a choice loads; null for none.
    protected virtual string LevelName(int choice)
    {
        return MenuLiterals.MatchLevel(choice);
    }
}
